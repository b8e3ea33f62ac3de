// application assembly lands here

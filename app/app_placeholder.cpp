// replaced by the application assembly

// headless harness lands here

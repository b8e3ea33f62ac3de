#include <cstdio>
int main() { std::puts("quiver"); return 0; }

// The floor beside the game's start-up: a program that does nothing, linked to the same libraries
// as the game, so its run time is what loading them costs. The bench script times it beside
// `quiver --headless` reaching the main panel.
int main() { return 0; }

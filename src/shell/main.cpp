// Entry point (filled in with the main control).
int main() { return 0; }

// A deliberate warning (an unused variable), which a build with warnings as errors refuses.
int main() {
    int unused = 0;
    return 0;
}

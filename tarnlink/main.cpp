#include <cstdio>

int main() {
    std::fputs("usage: tarnlink [options] files\n", stdout);
    return 2;
}

#include <cstdio>

int main() {
    std::fputs("usage: tarnasm [options] source\n", stdout);
    return 2;
}

#include <cstdio>

int main() {
    std::fputs("usage: qvladder [options] source\n", stdout);
    return 2;
}

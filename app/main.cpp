#include <cstdio>

int main() {
    std::puts("Tallivex");
    return 0;
}

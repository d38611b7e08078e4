// qvxpack: the asset packer (filled in with its commands).
#include <cstdio>
int main() {
  std::fprintf(stderr, "usage: qvxpack COMMAND ...\n");
  return 2;
}

// wing: lifting-line analysis of a straight tapered, twisted wing (being built).
int main() {
  return 0;
}

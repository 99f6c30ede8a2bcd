// Placeholder so the wing core library has a source until the program is built.
namespace wing {
int placeholder() {
  return 0;
}
}  // namespace wing

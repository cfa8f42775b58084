class A {
  void f() {
    if (x) {
      var a = 1, b = 2;
    }
  }
}

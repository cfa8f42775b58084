class A {
  void f(int x) {
    switch (x) {

      case 1: case 2: a(); break;
      case 3: { b(); }
      case 4: { c(); } d();
      default: e();
    }
    switch (x) {}
    switch (x) { default: }
  }
}

class A {}

class B {
  void f() {}
}

class A {
  Object f() {
    return d.search(method, m -> R.from(e(u, m))).toOptional()
    @Override
    .map(r -> g(r))
    .orElse(null);
  }
}

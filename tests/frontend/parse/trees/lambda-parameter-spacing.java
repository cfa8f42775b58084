class LambdaParameterSpacing {
  Object[] a = {
    x->x, y -> y, z/* c */->z, w// c
    ->w, v
    -> v, u\u002D>u, t\u002d> t,
    s-1, r- -1, q--, p-->0, o.f(n->n), (m)->m, l<k, j>i
  };
  void f() {
    g(x->x, y);
    h = x->x;
    Runnable r = ()->{};
  }
}

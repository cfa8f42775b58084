/** a */ /** b */ class C {}

;
/** d */
class C {}

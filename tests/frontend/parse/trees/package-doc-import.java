package p;
/** d */
import a.B;
class C {}

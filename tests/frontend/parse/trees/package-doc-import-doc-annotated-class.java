package p;

/** d */
import a.B;

/** e */
@A
class C {}

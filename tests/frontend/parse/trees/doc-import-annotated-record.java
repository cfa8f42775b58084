/** d */
import a.B;
@A
record R() {}

/** d */
import static a.B.c;
class C {}

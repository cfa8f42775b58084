/** d */
import a.B;
@A
/** e */
class C {}

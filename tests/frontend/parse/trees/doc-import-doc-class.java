/** d */
import a.B;
/** e */
class C {}

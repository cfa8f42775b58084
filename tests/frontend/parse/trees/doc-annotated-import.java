/** d */
@A
import a.B;
class C {}

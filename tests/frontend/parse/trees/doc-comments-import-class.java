/** d */
/* x */
// y
import a.B;
class C {}

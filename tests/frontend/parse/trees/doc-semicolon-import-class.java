/** d */
;
import a.B;
class C {}

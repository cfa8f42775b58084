/** d */
import a.B;
;
;

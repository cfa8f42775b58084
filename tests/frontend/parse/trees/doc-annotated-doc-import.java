/** d */
@A
/** e */
import a.B;

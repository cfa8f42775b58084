/** d */
import a.B;
/** e */
open module m {}

/** d */
import a.B;
/** e */
module m {}

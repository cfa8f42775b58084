/** d */
import a.B;
open module m {}

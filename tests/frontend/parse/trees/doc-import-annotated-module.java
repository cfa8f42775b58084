/** d */
import a.B;
@A
module m {}

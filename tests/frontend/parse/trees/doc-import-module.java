/** d */
import a.B;
module m {}

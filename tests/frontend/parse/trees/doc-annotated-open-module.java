/** d */
@A
open module m {}

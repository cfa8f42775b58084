/** d */
open module m {}

/** d */
@A
module m {}

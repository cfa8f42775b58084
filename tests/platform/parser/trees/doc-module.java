/** d */
module m {}

/** d */
;
module m {}

;
module m {}

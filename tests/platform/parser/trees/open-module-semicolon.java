open module m {}
;

package p;
;

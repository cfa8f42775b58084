import a.B;
;

/** d */
;
class C {}

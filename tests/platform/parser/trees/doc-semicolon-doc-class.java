/** d */
;
/** e */
class C {}

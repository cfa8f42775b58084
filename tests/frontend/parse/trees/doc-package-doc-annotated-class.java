/** d */
package p;
/** e */
@A
class C {}

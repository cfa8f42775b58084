/** d */
package p;
@A
class C {}

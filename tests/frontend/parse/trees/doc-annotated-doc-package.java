/** d */
@A
/** e */
package p;

/** d */
@A
@B
package p;
import a.B;

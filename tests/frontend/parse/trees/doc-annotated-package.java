/** d */
@A
package p;

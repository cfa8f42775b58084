@A
/** d */
package p;

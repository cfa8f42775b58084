/** d */
package p;

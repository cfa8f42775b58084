/** d */


// licence

package p;

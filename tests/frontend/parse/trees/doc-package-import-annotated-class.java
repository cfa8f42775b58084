/** d */
package p;

import a.B;

@A
class C {}

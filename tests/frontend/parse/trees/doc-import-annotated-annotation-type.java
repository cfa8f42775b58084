/** d */
import a.B;
@A @interface X {}

// Stand-ins for the library types that the corpus file BsonReader.cs uses, so that it compiles alone.
using System;
using System.Globalization;
namespace Newtonsoft.Json.Linq { }
namespace Newtonsoft.Json.Serialization
{
    internal static class JsonTypeReflector { public const string RefPropertyName = "$ref"; public const string IdPropertyName = "$id"; }
}
namespace Newtonsoft.Json.Utilities
{
    internal static class ValidationUtils { public static void ArgumentNotNull(object value, string name) { } }
    internal static class DateTimeUtils { public static DateTime ConvertJavaScriptTicksToDateTime(long ticks) { return DateTime.MinValue; } }
    internal static class StringUtils { public static string FormatWith(this string format, IFormatProvider provider, object arg) { return format; } }
}
namespace Newtonsoft.Json.Bson
{
    internal enum BsonType : sbyte { Number = 1, String = 2, Object = 3, Array = 4, Binary = 5, Undefined = 6, Oid = 7, Boolean = 8, Date = 9, Null = 10, Regex = 11, Reference = 12, Code = 13, Symbol = 14, CodeWScope = 15, Integer = 16, TimeStamp = 17, Long = 18, MinKey = -1, MaxKey = 127 }
    internal enum BsonBinaryType : byte { Binary = 0, Function = 1, BinaryOld = 2, UuidOld = 3, Uuid = 4, Md5 = 5, UserDefined = 128 }
}
namespace Newtonsoft.Json
{
    public enum JsonToken { None, StartObject, StartArray, StartConstructor, PropertyName, Comment, Raw, Integer, Float, String, Boolean, Null, Undefined, EndObject, EndArray, EndConstructor, Date, Bytes }
    public enum FloatParseHandling { Double, Decimal }
    public class JsonReaderException : Exception { internal static JsonReaderException Create(JsonReader reader, string message) { return new JsonReaderException(); } }
    public abstract class JsonReader
    {
        protected internal enum State { Start, Complete, Property, ObjectStart, Object, ArrayStart, Array, Closed, PostValue, ConstructorStart, Constructor, Error, Finished }
        internal FloatParseHandling _floatParseHandling;
        protected State CurrentState { get { return State.Start; } }
        public bool CloseInput { get; set; }
        public bool SupportMultipleContent { get; set; }
        public virtual JsonToken TokenType { get { return JsonToken.None; } }
        protected void SetToken(JsonToken newToken) { }
        protected void SetToken(JsonToken newToken, object value) { }
        public abstract bool Read();
        public virtual void Close() { }
    }
}
